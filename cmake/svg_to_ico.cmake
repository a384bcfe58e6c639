# Renders the SVG icon SVG at the sizes Windows shows (16 to 256 pixels) with rsvg-convert and
# joins them into the Windows icon file ICO with ImageMagick's convert.
#   cmake -DSVG=... -DICO=... -DRSVG_CONVERT=... -DIMAGEMAGICK_CONVERT=... -P svg_to_ico.cmake
get_filename_component(work "${ICO}" DIRECTORY)
set(pictures)
foreach(size 16 24 32 48 64 256)
  set(picture "${work}/icon-${size}.png")
  execute_process(COMMAND "${RSVG_CONVERT}" -w ${size} -h ${size} -o "${picture}" "${SVG}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "rsvg-convert could not render ${SVG} at ${size} pixels")
  endif()
  list(APPEND pictures "${picture}")
endforeach()
execute_process(COMMAND "${IMAGEMAGICK_CONVERT}" ${pictures} "${ICO}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ImageMagick's convert could not write ${ICO}")
endif()
file(REMOVE ${pictures})
