# Sources generated at build time from data/ and from the build machine.

# The lunisolar year table and the era lists are generated from data/.
add_executable(gen_lunisolar_tables tools/gen_lunisolar_tables.cpp)
set(ZARNLT_LUNISOLAR_TABLES ${CMAKE_CURRENT_BINARY_DIR}/generated/lunisolar_tables.cpp)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/generated)
add_custom_command(
  OUTPUT ${ZARNLT_LUNISOLAR_TABLES}
  COMMAND gen_lunisolar_tables ${CMAKE_CURRENT_SOURCE_DIR}/data/lunisolar-years.tsv
          ${CMAKE_CURRENT_SOURCE_DIR}/data/era-entries.tsv ${ZARNLT_LUNISOLAR_TABLES}
  DEPENDS gen_lunisolar_tables data/lunisolar-years.tsv data/era-entries.tsv
  COMMENT "Generating the lunisolar and era tables from data/"
  VERBATIM)

# The astronomical coefficient tables, generated from data/astro/.
add_executable(gen_astro_tables tools/gen_astro_tables.cpp)
set(ZARNLT_ASTRO_TABLES ${CMAKE_CURRENT_BINARY_DIR}/generated/astro_tables.cpp)
set(ZARNLT_ASTRO_DATA data/astro/vsop87d-earth.tsv data/astro/nutation-iau1980.tsv
    data/astro/moon-meeus-47a.tsv data/astro/delta-t.tsv)
list(TRANSFORM ZARNLT_ASTRO_DATA PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE ZARNLT_ASTRO_PATHS)
add_custom_command(
  OUTPUT ${ZARNLT_ASTRO_TABLES}
  COMMAND gen_astro_tables ${ZARNLT_ASTRO_PATHS} ${ZARNLT_ASTRO_TABLES}
          ${CMAKE_CURRENT_SOURCE_DIR}/data/astro/moon-meeus-47b.tsv
  DEPENDS gen_astro_tables ${ZARNLT_ASTRO_DATA} data/astro/moon-meeus-47b.tsv
  COMMENT "Generating the astronomical tables from data/astro/"
  VERBATIM)
# Two targets compile the tables (the build tool of the sky and the
# program); both wait for this one, so that the file is written once.
add_custom_target(zarnlt_astro_tables DEPENDS ${ZARNLT_ASTRO_TABLES})

# The sky of the almanac's years (solar terms, seasonal days, new moons),
# worked out at build time by the program's own astronomy: the program reads
# it instead of computing some thirty instants a year.
add_executable(gen_sky_table tools/gen_sky_table.cpp src/calendar/astronomy.cpp src/calendar/almanac_sun.cpp
               src/calendar/almanac.cpp ${ZARNLT_ASTRO_TABLES})
target_include_directories(gen_sky_table PRIVATE src ${CMAKE_CURRENT_BINARY_DIR}/generated)
add_dependencies(gen_sky_table zarnlt_astro_tables)
set(ZARNLT_SKY_TABLE ${CMAKE_CURRENT_BINARY_DIR}/generated/sky_table.cpp)
add_custom_command(
  OUTPUT ${ZARNLT_SKY_TABLE}
  COMMAND gen_sky_table ${ZARNLT_SKY_TABLE}
  DEPENDS gen_sky_table
  COMMENT "Working out the sky of the almanac's years"
  VERBATIM)

# The rules of the national holidays and the built-in holiday names, from
# data/holidays.tsv. Both outputs are plain ASCII (names as octal escapes),
# so the fuzz build compiles them as they are.
add_executable(gen_holiday_rules tools/gen_holiday_rules.cpp)
set(ZARNLT_HOLIDAY_RULES ${CMAKE_CURRENT_BINARY_DIR}/generated/holiday_rules.cpp)
set(ZARNLT_HOLIDAY_NAMES ${CMAKE_CURRENT_BINARY_DIR}/generated/settings/holiday_names.inc)
add_custom_command(
  OUTPUT ${ZARNLT_HOLIDAY_RULES} ${ZARNLT_HOLIDAY_NAMES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated/settings
  COMMAND gen_holiday_rules ${CMAKE_CURRENT_SOURCE_DIR}/data/holidays.tsv ${ZARNLT_HOLIDAY_RULES}
          ${ZARNLT_HOLIDAY_NAMES}
  DEPENDS gen_holiday_rules data/holidays.tsv
  COMMENT "Generating the holiday rules from data/holidays.tsv"
  VERBATIM)

# The places a place word names, from data/places.tsv (names as octal
# escapes, so the fuzz build compiles them as they are).
add_executable(gen_places tools/gen_places.cpp)
set(ZARNLT_PLACES ${CMAKE_CURRENT_BINARY_DIR}/generated/driver/places.inc)
add_custom_command(
  OUTPUT ${ZARNLT_PLACES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated/driver
  COMMAND gen_places ${CMAKE_CURRENT_SOURCE_DIR}/data/places.tsv ${ZARNLT_PLACES}
  DEPENDS gen_places data/places.tsv
  COMMENT "Generating the places from data/places.tsv"
  VERBATIM)

# The Shift-JIS to UTF-8 table of the output path, written at build time from
# the build machine's iconv so that it converts exactly as iconv does.
add_executable(gen_sjis_utf8 tools/gen_sjis_utf8.cpp)
set(ZARNLT_SJIS_TABLE ${CMAKE_CURRENT_BINARY_DIR}/generated/text/sjis_utf8_table.inc)
add_custom_command(OUTPUT ${ZARNLT_SJIS_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/generated/text
  COMMAND gen_sjis_utf8 ${ZARNLT_SJIS_TABLE}
  DEPENDS gen_sjis_utf8 VERBATIM)
