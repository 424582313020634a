# The browser build's libraries and page settings (Emscripten, WebGL 2).
#
# SDL2, SDL2_image, zlib and libdeflate come built for the browser from the
# prefixes scripts/web.sh keeps in its cache (MORROWGATE_WEB_PREFIXES, a
# list); OpenAL is Emscripten's own, on Web Audio; OpenGL is WebGL 2 through
# Emscripten's GLES 3 headers, so there is no loader.
#
# Sets MG_WEB_PLATFORM_LIBRARIES (what the platform layer links) and
# MG_WEB_ZLIB (what the resource layer links), and defines
# mg_web_page(TARGET [PRELOAD FOLDER]), which makes an executable a page:
# TARGET.html, .js and .wasm, with FOLDER packed as the page's file system root.
#
# Included by the game's CMakeLists.txt and by the browser smoke test's.

set(MORROWGATE_WEB_PREFIXES "" CACHE STRING "Prefixes of the libraries built for the browser (scripts/web.sh --env)")
if(NOT MORROWGATE_WEB_PREFIXES)
  message(FATAL_ERROR "The browser build needs MORROWGATE_WEB_PREFIXES: configure it through scripts/web.sh")
endif()
# Emscripten's toolchain finds packages only under its find roots, and its own
# system root holds a stand-in SDL2 package that would fetch SDL: ours come first.
list(PREPEND CMAKE_FIND_ROOT_PATH ${MORROWGATE_WEB_PREFIXES})

find_package(SDL2 REQUIRED CONFIG)
# SDL2_image decodes with its built-in decoder here, yet its package still asks
# for the JPEG and PNG libraries by these names: they stand for nothing.
foreach(name JPEG PNG)
  if(NOT TARGET ${name}::${name})
    add_library(${name}::${name} INTERFACE IMPORTED)
  endif()
endforeach()
find_package(SDL2_image REQUIRED CONFIG)
find_package(ZLIB REQUIRED)

find_path(MG_WEB_LIBDEFLATE_INCLUDE_DIR libdeflate.h REQUIRED)
find_library(MG_WEB_LIBDEFLATE_LIBRARY NAMES libdeflate.a deflate REQUIRED)
add_library(mg_web_libdeflate STATIC IMPORTED)
set_target_properties(mg_web_libdeflate PROPERTIES
  IMPORTED_LOCATION ${MG_WEB_LIBDEFLATE_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${MG_WEB_LIBDEFLATE_INCLUDE_DIR})

add_library(mg_web_openal INTERFACE)
target_link_libraries(mg_web_openal INTERFACE openal)

set(MG_WEB_PLATFORM_LIBRARIES SDL2::SDL2-static SDL2_image::SDL2_image-static mg_web_openal mg_web_libdeflate)
set(MG_WEB_ZLIB ZLIB::ZLIB)

# Emscripten's optimiser at link time needs Debian's acorn, which a Node from
# elsewhere does not look for: every link is told where it is.
if(EXISTS /usr/share/nodejs/acorn)
  set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endif()

# The game catches exceptions (a scene that fails to load); Emscripten leaves
# catching out unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The page around the canvas: the program's console lines go to the browser's console.
set(MG_WEB_SHELL ${CMAKE_CURRENT_LIST_DIR}/../dist/web/shell.html)

function(mg_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 page "" "PRELOAD" "")
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    # This Emscripten's HTML minifier call is broken; the page is small anyway.
    -sMINIFY_HTML=0
    "SHELL:--shell-file ${MG_WEB_SHELL}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${MG_WEB_SHELL})
  if(page_PRELOAD)
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${page_PRELOAD}@/" "SHELL:--exclude-file *.stamp")
  endif()
endfunction()
