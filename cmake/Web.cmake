# The browser build's libraries and page settings (Emscripten, WebGL 2).
#
# SDL2, SDL2_image, zlib and libdeflate come built for the browser from the
# prefixes scripts/web.sh keeps in its cache (MORROWGATE_WEB_PREFIXES, a
# list); OpenAL is Emscripten's own, on Web Audio; OpenGL is WebGL 2 through
# Emscripten's GLES 3 headers, so there is no loader.
#
# Sets MG_WEB_PLATFORM_LIBRARIES (what the platform layer links) and
# MG_WEB_ZLIB (what the resource layer links), and defines mg_web_content,
# which packs the content root, and mg_web_page, which makes an executable a
# page.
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

# The content root is packed once for both pages, into morrowgate.data and
# the script that loads it, morrowgate-data.js, which each page (dist/web/,
# page.js) runs before the program's own script. The target `content` makes
# them.
function(mg_web_content folder)
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS ${folder}/*)
  set(outputs ${CMAKE_BINARY_DIR}/morrowgate.data ${CMAKE_BINARY_DIR}/morrowgate-data.js)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND python3 ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py morrowgate.data --preload ${folder}@/
            --exclude *.stamp --js-output=morrowgate-data.js --no-node
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DEPENDS ${content_files}
    COMMENT "Packing the content root for the browser"
    VERBATIM)
  add_custom_target(content ALL DEPENDS ${outputs})
  # What the pages' shells share.
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../dist/web/page.js ${CMAKE_BINARY_DIR}/page.js COPYONLY)
endfunction()

# mg_web_page(TARGET NAME PAGE SHELL FILE [CONTENT] [LINK_OPTIONS ...]): the
# executable becomes the page PAGE.html (with PAGE.js and PAGE.wasm) around
# the shell FILE; with CONTENT its shell loads the packed content root.
function(mg_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 page "CONTENT" "NAME;SHELL" "LINK_OPTIONS")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${page_NAME} SUFFIX ".html")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1
    # This Emscripten's HTML minifier call is broken; the page is small anyway.
    -sMINIFY_HTML=0
    "SHELL:--shell-file ${page_SHELL}"
    ${page_LINK_OPTIONS})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${page_SHELL})
  if(page_CONTENT)
    # The content comes in a package of its own (mg_web_content).
    target_link_options(${target} PRIVATE -sFORCE_FILESYSTEM=1)
    add_dependencies(${target} content)
  endif()
endfunction()
