# msrctl's bash completion, where bash-completion loads it on first use of the command.
include(GNUInstallDirs)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/bash-completion/msrctl
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT msrctl)
if(MSR_BUILD_TESTS)
  add_test(NAME bash_completion
           COMMAND ${CMAKE_SOURCE_DIR}/packaging/bash-completion/completion_test.sh
                   $<TARGET_FILE:msrctl> ${CMAKE_SOURCE_DIR}/packaging/bash-completion/msrctl
                   ${CMAKE_CURRENT_BINARY_DIR}/completion-test)
endif()
