# The manual pages msrctl(1) and hid_msr_selvor(1), written by the build from each program's own
# command-line description and a hand-written page beside its code (cli/msrctl.1.in,
# app/hid_msr_selvor.1.in), installed compressed as Debian wants them. The build runs the
# programs, so a cross build writes none.

include(GNUInstallDirs)
set(msr_man_dir ${CMAKE_BINARY_DIR}/man)
set(msr_version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})

function(msr_compressed_man_page page)
  add_custom_command(
    OUTPUT ${msr_man_dir}/${page}.gz
    COMMAND gzip -9 -n -c ${msr_man_dir}/${page} > ${msr_man_dir}/${page}.gz
    DEPENDS ${msr_man_dir}/${page}
    VERBATIM)
endfunction()

# msrctl(1): from the same command table and help texts msrctl prints.
add_executable(msrctl_man_page ${CMAKE_SOURCE_DIR}/cli/man_page.cpp
                               ${CMAKE_SOURCE_DIR}/cli/man_page_main.cpp)
target_link_libraries(msrctl_man_page PRIVATE msrctlcore typing_host build_config)
add_custom_command(
  OUTPUT ${msr_man_dir}/msrctl.1
  COMMAND ${CMAKE_COMMAND} -E make_directory ${msr_man_dir}
  COMMAND msrctl_man_page ${CMAKE_SOURCE_DIR}/cli/msrctl.1.in ${msr_man_dir}/msrctl.1
  DEPENDS msrctl_man_page ${CMAKE_SOURCE_DIR}/cli/msrctl.1.in
  VERBATIM)
msr_compressed_man_page(msrctl.1)
set(msr_man_pages ${msr_man_dir}/msrctl.1.gz)
install(FILES ${msr_man_dir}/msrctl.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT msrctl)

# hid_msr_selvor(1): from the options the window's --help prints.
if(TARGET hid_msr_selvor)
  add_custom_command(
    OUTPUT ${msr_man_dir}/hid_msr_selvor.1
    COMMAND ${CMAKE_COMMAND} -E make_directory ${msr_man_dir}
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/qt_help_man_page.sh $<TARGET_FILE:hid_msr_selvor>
            ${CMAKE_SOURCE_DIR}/app/hid_msr_selvor.1.in ${msr_man_dir}/hid_msr_selvor.1 ${msr_version}
    DEPENDS hid_msr_selvor ${CMAKE_SOURCE_DIR}/app/hid_msr_selvor.1.in
            ${CMAKE_SOURCE_DIR}/cmake/qt_help_man_page.sh
    VERBATIM)
  msr_compressed_man_page(hid_msr_selvor.1)
  list(APPEND msr_man_pages ${msr_man_dir}/hid_msr_selvor.1.gz)
  install(FILES ${msr_man_dir}/hid_msr_selvor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT window)
endif()
add_custom_target(manual_pages ALL DEPENDS ${msr_man_pages})

if(MSR_BUILD_TESTS)
  # Each page renders without a warning and names every command and option the program's help
  # shows.
  add_test(NAME manual_pages
           COMMAND ${CMAKE_SOURCE_DIR}/cli/tests/man_page_test.sh $<TARGET_FILE:msrctl>
                   ${msr_man_dir}/msrctl.1 $<$<TARGET_EXISTS:hid_msr_selvor>:$<TARGET_FILE:hid_msr_selvor>>
                   $<$<TARGET_EXISTS:hid_msr_selvor>:${msr_man_dir}/hid_msr_selvor.1>)
endif()
