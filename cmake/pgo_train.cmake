# Builds an instrumented copy of zarnlt, runs it on a short fixed workload
# and leaves the profile it wrote in PROFILE_DIR, for the optimised build's
# -fprofile-use. Run with cmake -P and these variables set:
#   SOURCE_DIR   the source tree
#   BUILD_DIR    the instrumented copy's own build tree
#   PROFILE_DIR  where the profile goes (emptied first: counts add up)
#   STAMP        touched when the profile is complete
#   CXX          the C++ compiler of the main build
#   CXX_FLAGS    its CMAKE_CXX_FLAGS (may be empty): the copy is compiled alike
foreach(var SOURCE_DIR BUILD_DIR PROFILE_DIR STAMP CXX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pgo_train.cmake: ${var} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "pgo_train.cmake: failed (${rc}): ${ARGN}")
  endif()
endfunction()

# Object paths are taken relative to the build tree when the profile files
# are named, so that the main build finds them under its own paths.
set(flags "${CXX_FLAGS} -fprofile-generate -fno-profile-values -fprofile-update=single -fprofile-dir=${PROFILE_DIR} -fprofile-prefix-path=${BUILD_DIR}")
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -DCMAKE_BUILD_TYPE=Release -DZARNLT_PGO=OFF -DZARNLT_STATIC=OFF
    -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${flags}")
# A build of its own: not a part of the outer make's job slots.
unset(ENV{MAKEFLAGS})
unset(ENV{MFLAGS})
unset(ENV{MAKELEVEL})
run(${CMAKE_COMMAND} --build ${BUILD_DIR} --target zarnlt --parallel 4)

file(REMOVE_RECURSE ${PROFILE_DIR})
file(MAKE_DIRECTORY ${PROFILE_DIR})
# The workload: long plain runs (the bulk line path, in both output
# encodings), the built-in layout, the computed lunisolar column K and a few
# other columns and layouts; then the same columns through the general walk
# and pipeline, which the compiled day leaves to runs by months, with a line
# prefix or a comment file.
set(z ${BUILD_DIR}/zarnlt)
set(utf8 ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8)
run(${utf8} ${z} 1900 1 1 "*(200000)" /g OUTPUT_FILE /dev/null)
run(${utf8} ${z} 1900 1 1 "*(20000)" /j OUTPUT_FILE /dev/null)
run(${utf8} ${z} 2000 1 1 "*(20000)" OUTPUT_FILE /dev/null)
run(${utf8} ${z} 2000 1 1 "*(20000)" /K OUTPUT_FILE /dev/null)
run(${utf8} ${z} 2000 1 1 /g OUTPUT_FILE /dev/null)
run(${utf8} ${z} 2000 1 1 OUTPUT_FILE /dev/null)
run(${utf8} ${z} 1900 1 1 "*M(20000)" /g OUTPUT_FILE /dev/null)
run(${utf8} ${z} "~^ " 1900 1 1 "*(50000)" /gu OUTPUT_FILE /dev/null)
run(${utf8} ${z} "~^ " 2000 1 1 "*(5000)" OUTPUT_FILE /dev/null)
# Marked lines with a comment file of many entries: patterns of a date,
# ranges of days, weekday rules and text comparisons, so that the index of
# the comment file is laid out for use too.
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(notes "Training notes\n$\n")
foreach(m RANGE 0 11)
  list(GET months ${m} month)
  foreach(d RANGE 1 28)
    set(day ${d})
    string(LENGTH "${d}" digits)
    if(digits EQUAL 1)
      set(d " ${d}")
    endif()
    string(APPEND notes "=*${month} ${d}*:day-${m}-${day}\n")
  endforeach()
  math(EXPR w "${m} % 7")
  list(GET weekdays ${w} weekday)
  string(APPEND notes "=*${weekday} ${month}*&=*19${m}*:rule-${m}\n>7 ${month} 1&<7 ${month} 2:early-${m}\n")
  string(APPEND notes "=*${month}*&~*Sun*&~*Sat*:workday-${m}\n")
endforeach()
foreach(i RANGE 0 199)
  math(EXPR y "1900 + ${i} / 4")
  math(EXPR m "${i} % 12 + 1")
  math(EXPR d "${i} % 28 + 1")
  math(EXPR e "${d} + 3")
  string(APPEND notes "> ${y} ${m} ${d}&< ${y} ${m} ${e}:memo-${i}\n")
endforeach()
file(WRITE ${BUILD_DIR}/train/notes "${notes}")
file(WRITE ${BUILD_DIR}/train/notes.rsc "comment: \"notes\"\n")
run(${utf8} ${z} +notes "~^ " 1900 1 1 "*(30000)" /u OUTPUT_FILE /dev/null WORKING_DIRECTORY ${BUILD_DIR}/train)
run(${utf8} ${z} +notes "~^ " 1950 1 1 "*(2000)" OUTPUT_FILE /dev/null WORKING_DIRECTORY ${BUILD_DIR}/train)
file(WRITE ${STAMP} "")
