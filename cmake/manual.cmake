# The manual pages: doc/zarnlt.1 with its common settings and
# doc/zarnlt-settings.5 with the whole settings table, their rows written
# anew from the settings table, so that they cannot drift from the program.
add_executable(zarnlt_man doc/settings_man.cpp)
target_link_libraries(zarnlt_man PRIVATE zarnlt_core)
target_compile_definitions(zarnlt_man PRIVATE ZARNLT_VERSION="${PROJECT_VERSION}")
set(ZARNLT_MAN ${CMAKE_CURRENT_BINARY_DIR}/zarnlt.1)
set(ZARNLT_MAN5 ${CMAKE_CURRENT_BINARY_DIR}/zarnlt-settings.5)
foreach(page zarnlt.1 zarnlt-settings.5)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${page}
    COMMAND zarnlt_man ${CMAKE_CURRENT_SOURCE_DIR}/doc/${page} ${CMAKE_CURRENT_BINARY_DIR}/${page}
    DEPENDS zarnlt_man ${CMAKE_CURRENT_SOURCE_DIR}/doc/${page}
    COMMENT "Writing the manual page ${page}")
endforeach()
add_custom_target(man ALL DEPENDS ${ZARNLT_MAN} ${ZARNLT_MAN5})
# Copies the generated pages back into the source tree after a change of the
# settings table: cmake --build build --target update-man
add_custom_target(update-man
  COMMAND ${CMAKE_COMMAND} -E copy ${ZARNLT_MAN} ${CMAKE_CURRENT_SOURCE_DIR}/doc/zarnlt.1
  COMMAND ${CMAKE_COMMAND} -E copy ${ZARNLT_MAN5} ${CMAKE_CURRENT_SOURCE_DIR}/doc/zarnlt-settings.5
  DEPENDS ${ZARNLT_MAN} ${ZARNLT_MAN5})
