# msrctl's completion for bash, zsh and fish, written by the build from the same command table
# and descriptions msrctl runs on (msrctl_completion), into <build>/completion: msrctl (bash),
# _msrctl (zsh), msrctl.fish. Installed where each shell loads it on first use of the command.
# The build runs the program, so a cross build writes none.
include(GNUInstallDirs)
set(msr_completion_dir ${CMAKE_BINARY_DIR}/completion)
add_executable(msrctl_completion
  ${CMAKE_SOURCE_DIR}/cli/completion_main.cpp
  ${CMAKE_SOURCE_DIR}/cli/completion_model.cpp
  ${CMAKE_SOURCE_DIR}/cli/completion_script.cpp
  ${CMAKE_SOURCE_DIR}/cli/completion_bash.cpp
  ${CMAKE_SOURCE_DIR}/cli/completion_zsh.cpp
  ${CMAKE_SOURCE_DIR}/cli/completion_fish.cpp)
target_link_libraries(msrctl_completion PRIVATE msrctlcore typing_host build_config)
set(msr_completion_files ${msr_completion_dir}/msrctl ${msr_completion_dir}/_msrctl
                         ${msr_completion_dir}/msrctl.fish)
add_custom_command(
  OUTPUT ${msr_completion_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${msr_completion_dir}
  COMMAND msrctl_completion ${msr_completion_dir}
  DEPENDS msrctl_completion
  VERBATIM)
add_custom_target(completion_scripts ALL DEPENDS ${msr_completion_files})

install(FILES ${msr_completion_dir}/msrctl
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT msrctl)
install(FILES ${msr_completion_dir}/_msrctl
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT msrctl)
install(FILES ${msr_completion_dir}/msrctl.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT msrctl)

if(MSR_BUILD_TESTS)
  # Each shell's own completion run on the scripts against the built msrctl.
  add_test(NAME shell_completion
           COMMAND ${CMAKE_SOURCE_DIR}/cli/tests/completion_test.sh $<TARGET_FILE:msrctl>
                   ${msr_completion_dir} ${CMAKE_CURRENT_BINARY_DIR}/completion-test)
endif()
