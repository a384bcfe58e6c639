# The Windows resource of a program: its icon, made from the shipped SVG at build time
# (rsvg-convert and ImageMagick, from Debian's librsvg2-bin and imagemagick), and its version
# information. The caller enables the RC language.
find_program(MSR_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(MSR_IMAGEMAGICK_CONVERT NAMES convert-im6.q16 convert REQUIRED)

function(msr_add_windows_resource target description)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}_resource)
  set(MSR_RC_ICON ${work}/${target}.ico)
  set(MSR_RC_NAME ${target})
  set(MSR_RC_DESCRIPTION "${description}")
  set(svg ${CMAKE_SOURCE_DIR}/packaging/hid_msr_selvor.svg)
  add_custom_command(OUTPUT ${MSR_RC_ICON}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
    COMMAND ${CMAKE_COMMAND} -DSVG=${svg} -DICO=${MSR_RC_ICON} -DRSVG_CONVERT=${MSR_RSVG_CONVERT}
            -DIMAGEMAGICK_CONVERT=${MSR_IMAGEMAGICK_CONVERT}
            -P ${CMAKE_SOURCE_DIR}/cmake/svg_to_ico.cmake
    DEPENDS ${svg} ${CMAKE_SOURCE_DIR}/cmake/svg_to_ico.cmake
    VERBATIM)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${work}/${target}.rc @ONLY)
  set_source_files_properties(${work}/${target}.rc PROPERTIES OBJECT_DEPENDS ${MSR_RC_ICON})
  target_sources(${target} PRIVATE ${work}/${target}.rc)
endfunction()
