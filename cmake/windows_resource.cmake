# The Windows resource of a program or DLL: its version information (cmake/windows_product.cmake),
# and for a program its icon, made from the shipped SVG at build time (rsvg-convert and
# ImageMagick, from Debian's librsvg2-bin and imagemagick), and its application manifest. The
# top CMakeLists.txt enables the RC language.
find_program(MSR_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(MSR_IMAGEMAGICK_CONVERT NAMES convert-im6.q16 convert REQUIRED)
include(${CMAKE_SOURCE_DIR}/cmake/windows_product.cmake)

function(msr_add_windows_resource target description)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}_resource)
  set(MSR_RC_NAME ${target})
  set(MSR_RC_DESCRIPTION "${description}")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(MSR_RC_FILE_TYPE VFT_APP)
    set(MSR_RC_FILE_NAME ${target}.exe)
    set(icon ${work}/${target}.ico)
    set(manifest ${work}/${target}.manifest)
    # 24 is RT_MANIFEST, 1 the manifest Windows reads when it starts the program.
    set(MSR_RC_PROGRAM_PART "IDI_ICON1 ICON \"${icon}\"\n1 24 \"${manifest}\"")
    configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.manifest.in ${manifest} @ONLY)
    set(svg ${CMAKE_SOURCE_DIR}/packaging/hid_msr_selvor.svg)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${work}
      COMMAND ${CMAKE_COMMAND} -DSVG=${svg} -DICO=${icon} -DRSVG_CONVERT=${MSR_RSVG_CONVERT}
              -DIMAGEMAGICK_CONVERT=${MSR_IMAGEMAGICK_CONVERT}
              -P ${CMAKE_SOURCE_DIR}/cmake/svg_to_ico.cmake
      DEPENDS ${svg} ${CMAKE_SOURCE_DIR}/cmake/svg_to_ico.cmake
      VERBATIM)
    set(depends ${icon} ${manifest})
  else()
    set(MSR_RC_FILE_TYPE VFT_DLL)
    set(MSR_RC_FILE_NAME ${target}.dll)
    set(MSR_RC_PROGRAM_PART "")
    set(depends "")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${work}/${target}.rc @ONLY)
  if(depends)
    set_source_files_properties(${work}/${target}.rc PROPERTIES OBJECT_DEPENDS "${depends}")
  endif()
  target_sources(${target} PRIVATE ${work}/${target}.rc)
endfunction()
