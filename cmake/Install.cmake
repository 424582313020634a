# Installing the game as a desktop program, and its Debian package.
#
#   cmake --install build --prefix P
#     P/bin/morrowgate                          the game
#     P/share/morrowgate/                       its content (the game finds it from bin/)
#     P/share/applications/ID.desktop           the desktop entry
#     P/share/icons/hicolor/NxN/apps/ID.png     the window icon at the theme's sizes
#     P/share/metainfo/ID.metainfo.xml          the software centre's description
#   cpack --config build/CPackConfig.cmake     build/morrowgate_VERSION_ARCH.deb
#
# Included from the top CMakeLists.txt after the game and the tools are defined.

# One reverse-domain id names the desktop entry, the icon and the metainfo.
set(MORROWGATE_APP_ID io.github.morrowgate.Morrowgate)
set(MORROWGATE_HOMEPAGE https://morrowgate.github.io/)
set(MORROWGATE_RELEASE_DATE 2026-12-18)

# The game reads its content from ../share/morrowgate beside its folder, so
# these two stay as they are whatever the prefix.
set(MG_INSTALL_BIN bin)
set(MG_INSTALL_SHARE share)

install(TARGETS morrowgate RUNTIME DESTINATION ${MG_INSTALL_BIN})
install(DIRECTORY ${MG_CONTENT_DIR}/ DESTINATION ${MG_INSTALL_SHARE}/morrowgate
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
    DESTINATION ${MG_INSTALL_SHARE}/icons/hicolor/${size}x${size}/apps
    RENAME ${MORROWGATE_APP_ID}.png)
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/dist/morrowgate.desktop.in
  ${CMAKE_BINARY_DIR}/dist/${MORROWGATE_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/morrowgate.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/dist/${MORROWGATE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${MORROWGATE_APP_ID}.desktop DESTINATION ${MG_INSTALL_SHARE}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${MORROWGATE_APP_ID}.metainfo.xml DESTINATION ${MG_INSTALL_SHARE}/metainfo)

# The Debian package: what `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morrowgate)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Morrowgate developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D puzzle game: a character made of water in labyrinth stages")
set(CPACK_PACKAGE_DESCRIPTION
  "Morrowgate is a small single-player 3D puzzle game. A character made of water explores\n"
  "labyrinth stages and acts on doors, switches, fires, keys, pools and waterwheels by\n"
  "walking into them and by shooting water. Keyboard, mouse and gamepads.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Morrowgate developers <morrowgate@morrowgate.github.io>")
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
