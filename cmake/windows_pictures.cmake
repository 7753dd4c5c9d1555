# The Windows build has no SVG image plugin (Debian has no source of Qt's SVG module): the SVG
# pictures are drawn as PNG on the build machine, once at configure time, by rsvg-convert.
find_program(HESTREL_RSVG rsvg-convert PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# Draws `svg` as a square PNG of `size` pixels at `png`, when the SVG is newer.
function(hestrel_draw_svg svg size png)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${svg})
  if(EXISTS ${png} AND NOT ${svg} IS_NEWER_THAN ${png})
    return()
  endif()
  get_filename_component(folder ${png} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${HESTREL_RSVG} -w ${size} -h ${size} -o ${png} ${svg}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rsvg-convert could not draw ${svg}")
  endif()
endfunction()

# The program's icon for Explorer, every size Windows asks for in one .ico (ImageMagick).
function(hestrel_windows_icon svg ico)
  find_program(HESTREL_IMAGEMAGICK convert PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
               REQUIRED)
  set(pngs)
  foreach(size 16 20 24 32 40 48 64 128 256)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icon/${size}.png)
    hestrel_draw_svg(${svg} ${size} ${png})
    list(APPEND pngs ${png})
  endforeach()
  if(EXISTS ${ico} AND NOT ${svg} IS_NEWER_THAN ${ico})
    return()
  endif()
  execute_process(COMMAND ${HESTREL_IMAGEMAGICK} ${pngs} ${ico} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ImageMagick could not make ${ico}")
  endif()
endfunction()
