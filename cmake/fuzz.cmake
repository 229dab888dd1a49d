# libFuzzer targets for the input surfaces, built with clang in a build of
# their own (tools/fuzz.sh). clang has no Shift-JIS execution character set,
# so the program's sources are copied with every non-ASCII character written
# as octal escapes of its Shift-JIS bytes, which gives the same literals.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZARNLT_FUZZ needs clang++ as the C++ compiler")
endif()
add_executable(sjis_source tools/sjis_source.cpp)
set(ZARNLT_SJIS_SRC ${CMAKE_BINARY_DIR}/sjis-src)
file(GLOB_RECURSE ZARNLT_FUZZ_INPUTS CONFIGURE_DEPENDS src/*.cpp src/*.h)
set(ZARNLT_FUZZ_CORE_SOURCES)
set(ZARNLT_FUZZ_HEADERS)
foreach(source ${ZARNLT_FUZZ_INPUTS})
  file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR}/src ${source})
  set(copy ${ZARNLT_SJIS_SRC}/${rel})
  get_filename_component(copy_dir ${copy} DIRECTORY)
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${copy_dir}
    COMMAND sjis_source ${source} ${copy}
    DEPENDS sjis_source ${source} VERBATIM)
  if(rel MATCHES "\\.h$")
    list(APPEND ZARNLT_FUZZ_HEADERS ${copy})
  elseif(NOT rel STREQUAL "driver/main.cpp")
    list(APPEND ZARNLT_FUZZ_CORE_SOURCES ${copy})
  endif()
endforeach()
add_custom_target(zarnlt_sjis_headers DEPENDS ${ZARNLT_FUZZ_HEADERS})
set(ZARNLT_FUZZ_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g)
add_library(zarnlt_fuzz_core STATIC ${ZARNLT_FUZZ_CORE_SOURCES} ${ZARNLT_LUNISOLAR_TABLES} ${ZARNLT_ASTRO_TABLES}
${ZARNLT_SJIS_TABLE} ${ZARNLT_HOLIDAY_RULES} ${ZARNLT_HOLIDAY_NAMES} ${ZARNLT_SKY_TABLE} ${ZARNLT_PLACES})
add_dependencies(zarnlt_fuzz_core zarnlt_sjis_headers zarnlt_astro_tables)
target_include_directories(zarnlt_fuzz_core PUBLIC ${ZARNLT_SJIS_SRC})
target_include_directories(zarnlt_fuzz_core PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_compile_options(zarnlt_fuzz_core PUBLIC ${ZARNLT_FUZZ_FLAGS} PRIVATE -fsanitize=fuzzer-no-link)
target_link_options(zarnlt_fuzz_core PUBLIC -fsanitize=address,undefined)
file(GLOB ZARNLT_FUZZ_TARGETS CONFIGURE_DEPENDS fuzz/*_fuzz.cpp)
foreach(target_source ${ZARNLT_FUZZ_TARGETS})
  get_filename_component(name ${target_source} NAME_WE)
  add_executable(${name} ${target_source})
  target_link_libraries(${name} PRIVATE zarnlt_fuzz_core)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endforeach()
