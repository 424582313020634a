# Installing the game as a desktop program, and its Debian package.
#
#   cmake --install build --prefix P
#     P/bin/morrowgate                          the game (/usr/games/morrowgate when P is /usr)
#     P/share/morrowgate/                       its content (/usr/share/games/morrowgate/)
#     P/share/applications/ID.desktop           the desktop entry
#     P/share/icons/hicolor/NxN/apps/ID.png     the window icon at the theme's sizes
#     P/share/metainfo/ID.metainfo.xml          the software centre's description
#     P/share/man/man6/morrowgate.6.gz          the manual page
#     P/share/doc/morrowgate/                   copyright, changelog.gz, screenshots/
#   cpack --config build/CPackConfig.cmake     build/package/morrowgate_VERSION_ARCH.deb (into /usr)
#
# Included from the top CMakeLists.txt after the game and the tools are defined.

# One reverse-domain id names the desktop entry, the icon and the metainfo.
set(MORROWGATE_APP_ID io.github.morrowgate.Morrowgate)
set(MORROWGATE_HOMEPAGE https://morrowgate.github.io/)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Morrowgate developers <morrowgate@morrowgate.github.io>")

# dist/changelog (Debian's format, newest first) is the one list of releases: the package's
# changelog, the metainfo's releases and the manual page's date come from it, and its newest
# version must be the project's.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/dist/changelog)
file(STRINGS ${CMAKE_SOURCE_DIR}/dist/changelog mg_changelog)
set(mg_month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(mg_month_numbers 01 02 03 04 05 06 07 08 09 10 11 12)
set(MG_RELEASES "")
set(mg_version "")
unset(mg_newest)
foreach(line IN LISTS mg_changelog)
  if(line MATCHES "^morrowgate \\(([^)]+)\\) ")
    set(mg_version ${CMAKE_MATCH_1})
  elseif(line MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(day ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_3})
    list(FIND mg_month_names ${CMAKE_MATCH_2} month)
    if(mg_version STREQUAL "" OR month LESS 0)
      message(FATAL_ERROR "dist/changelog: a sign-off without its version, or with an unknown month: ${line}")
    endif()
    list(GET mg_month_numbers ${month} month)
    string(REGEX REPLACE "^([0-9])$" "0\\1" day ${day})
    set(date "${year}-${month}-${day}")
    if(NOT DEFINED mg_newest)
      set(mg_newest ${mg_version})
      set(MORROWGATE_RELEASE_DATE ${date})
    endif()
    string(APPEND MG_RELEASES "    <release version=\"${mg_version}\" date=\"${date}\"/>\n")
    set(mg_version "")
  endif()
endforeach()
if(NOT mg_newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "dist/changelog's newest release is '${mg_newest}', the project's version ${PROJECT_VERSION}")
endif()
string(STRIP "${MG_RELEASES}" MG_RELEASES)

# Where the game and its content go depends on the prefix given at install time, so it is
# chosen then (cmake/InstallLayout.cmake.in), and the destinations below read it; the same
# script installs the desktop entry, the manual page and the changelog.
configure_file(${CMAKE_SOURCE_DIR}/cmake/InstallLayout.cmake.in ${CMAKE_BINARY_DIR}/InstallLayout.cmake @ONLY)
install(SCRIPT ${CMAKE_BINARY_DIR}/InstallLayout.cmake)
# Folders the package makes on the way (usr/share/games, ...) are rwxr-xr-x whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS morrowgate RUNTIME DESTINATION "\${MG_GAME_DIR}")
install(DIRECTORY ${MG_CONTENT_DIR}/ DESTINATION "\${MG_DATA_DIR}"
  PATTERN .stamp EXCLUDE)

# The icons are drawn by the content generator from the window icon, so the
# desktop shows the same drop as the window.
set(MG_ICON_SIZES 16 24 32 48 64 128 256)
set(MG_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(MG_ICON_FILES)
foreach(size ${MG_ICON_SIZES})
  list(APPEND MG_ICON_FILES ${MG_ICON_DIR}/${size}x${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${MG_ICON_FILES}
  COMMAND mg_contentgen --icons ${MG_ICON_DIR}
  DEPENDS mg_contentgen
  COMMENT "Drawing the desktop icons into ${MG_ICON_DIR}"
  VERBATIM)
add_custom_target(icons ALL DEPENDS ${MG_ICON_FILES})
foreach(size ${MG_ICON_SIZES})
  install(FILES ${MG_ICON_DIR}/${size}x${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps
    RENAME ${MORROWGATE_APP_ID}.png)
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/dist/morrowgate.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/dist/${MORROWGATE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${MORROWGATE_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The copyright file in Debian's machine-readable format, its licence text and copyright
# line taken from LICENSE so that the two say the same.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE mg_license)
if(NOT mg_license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\" before its text")
endif()
set(MG_COPYRIGHT ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" mg_license)
string(REPLACE "\n\n" "\n.\n" mg_license "${mg_license}")
string(REPLACE "\n" "\n " MG_LICENSE_TEXT " ${mg_license}")
configure_file(${CMAKE_SOURCE_DIR}/dist/copyright.in ${CMAKE_BINARY_DIR}/dist/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/copyright DESTINATION share/doc/morrowgate)
# Software centres take screenshots only from a web address; until the game has one, the
# pictures travel in the package.
install(FILES ${CMAKE_SOURCE_DIR}/docs/title.png ${CMAKE_SOURCE_DIR}/docs/stage1.png ${CMAKE_SOURCE_DIR}/docs/stage2.png
  DESTINATION share/doc/morrowgate/screenshots)

# lintian's overrides, should a tag ever need one: each under a comment giving its reason
# (tests/program/package.sh holds them to that).
if(EXISTS ${CMAKE_SOURCE_DIR}/dist/lintian-overrides)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/lintian-overrides DESTINATION share/lintian/overrides RENAME morrowgate)
endif()

# The Debian package: what `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morrowgate)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Morrowgate developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D puzzle game: a character made of water in labyrinth stages")
# Debian's lines are at most 80 columns, with the space the control file puts before each.
set(CPACK_PACKAGE_DESCRIPTION
  "Morrowgate is a small single-player 3D puzzle game. A character made of\n"
  "water explores labyrinth stages and acts on doors, switches, fires, keys,\n"
  "pools and waterwheels by walking into them and by shooting water. It plays\n"
  "with the keyboard and mouse or with a gamepad.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MORROWGATE_HOMEPAGE})
# The libraries the game links (SDL2, SDL2_image, epoxy, OpenAL, zlib, the C++
# run time) are read from the binary; OpenGL itself is opened by epoxy at run
# time, so the linker does not see it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
