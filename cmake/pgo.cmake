# Release builds of the program are optimised from a profile: an instrumented
# copy is built in a tree of its own and run on a short workload
# (cmake/pgo_train.cmake), then the program is compiled with that profile.
# Code the workload does not reach stays optimised as usual. The bulk runs
# go about a quarter faster. Test, sanitizer and fuzz builds are not touched.
option(ZARNLT_PGO "Release builds: optimise the program from a training profile" ON)
set(ZARNLT_PGO_ACTIVE OFF)
if(ZARNLT_PGO AND CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT ZARNLT_SANITIZE
   AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_CROSSCOMPILING)
  include(CheckCXXCompilerFlag)
  check_cxx_compiler_flag("-fprofile-use -fprofile-partial-training -fprofile-prefix-path=/" ZARNLT_HAS_PGO_FLAGS)
  if(ZARNLT_HAS_PGO_FLAGS)
    set(ZARNLT_PGO_ACTIVE ON)
  endif()
endif()
if(ZARNLT_PGO_ACTIVE)
  set(ZARNLT_PGO_TREE ${CMAKE_CURRENT_BINARY_DIR}/pgo-train)
  set(ZARNLT_PGO_PROFILE ${CMAKE_CURRENT_BINARY_DIR}/pgo-profile)
  set(ZARNLT_PGO_STAMP ${CMAKE_CURRENT_BINARY_DIR}/pgo-profile.stamp)
  file(GLOB_RECURSE ZARNLT_PGO_INPUTS CONFIGURE_DEPENDS src/*.cpp src/*.h tools/*.cpp data/*.tsv)
  add_custom_command(OUTPUT ${ZARNLT_PGO_STAMP}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DBUILD_DIR=${ZARNLT_PGO_TREE}
            -DPROFILE_DIR=${ZARNLT_PGO_PROFILE} -DSTAMP=${ZARNLT_PGO_STAMP} -DCXX=${CMAKE_CXX_COMPILER}
            "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/pgo_train.cmake
    DEPENDS ${ZARNLT_PGO_INPUTS} cmake/pgo_train.cmake CMakeLists.txt
    COMMENT "Building and training the instrumented copy for the profile"
    VERBATIM)
  add_custom_target(zarnlt_pgo_profile DEPENDS ${ZARNLT_PGO_STAMP})
  set(ZARNLT_PGO_FLAGS -fprofile-use -fno-profile-values -fprofile-partial-training -Wno-missing-profile
      -fprofile-dir=${ZARNLT_PGO_PROFILE} -fprofile-prefix-path=${CMAKE_CURRENT_BINARY_DIR})
  foreach(target zarnlt_core zarnlt)
    add_dependencies(${target} zarnlt_pgo_profile)
    target_compile_options(${target} PRIVATE ${ZARNLT_PGO_FLAGS})
    get_target_property(sources ${target} SOURCES)
    set_property(SOURCE ${sources} APPEND PROPERTY OBJECT_DEPENDS ${ZARNLT_PGO_STAMP})
  endforeach()
  target_link_options(zarnlt PRIVATE ${ZARNLT_PGO_FLAGS})
  # The build tool of the sky compiles some of the same sources, so their
  # wait for the profile reaches it too: it waits for the one training.
  add_dependencies(gen_sky_table zarnlt_pgo_profile)
endif()
