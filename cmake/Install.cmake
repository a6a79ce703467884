# Installing and packaging: `cmake --install build --prefix P` lays out a program that runs from P alone
# (programs, server content, desktop entry, icons, manual pages); `cpack -G DEB` in the build folder
# makes a Debian package of the same.
include(GNUInstallDirs)

set(VORLIK_APP_ID "com.vorlik.Assistant")
set(VORLIK_ICON_NAME "vorlik")
# The main window's X11 class is the application name (set in app/main.cpp).
set(VORLIK_WM_CLASS "Vorlik装修助手")

install(TARGETS vorlik vorlik-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The main window's browser engine, opened at run time, and the helper that reads the update flag while the
# program starts: <bindir>/../<libdir>/vorlik.
install(TARGETS vorlik_web LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vorlik)
install(TARGETS vorlik-remote-text RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR}/vorlik)

configure_file(${PROJECT_SOURCE_DIR}/packaging/vorlik.desktop.in
               ${CMAKE_BINARY_DIR}/packaging/${VORLIK_APP_ID}.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${VORLIK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# An installed copy keeps its files in the per-user data folder: this marker says "installed".
install(FILES ${PROJECT_SOURCE_DIR}/packaging/installed DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlik)

# The icon: the drawing itself, and bitmaps for desktops that want them.
# The bitmaps are the drawing rendered once (packaging/icons/render.sh), so the build needs no renderer.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/vorlik.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${VORLIK_ICON_NAME}.svg)
foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}/vorlik.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${VORLIK_ICON_NAME}.png)
endforeach()

foreach(page vorlik.1 vorlik-cli.1 vorlik-template-server.1 vorlik-sign-update.1)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Completion of commands, tools, controls and buttons in bash (the bash-completion package's folder).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/completion/vorlik-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# Debian package.
set(CPACK_PACKAGE_NAME "vorlik")
set(CPACK_PACKAGE_VENDOR "Vorlik")
set(CPACK_PACKAGE_CONTACT "Vorlik <support@vorlik.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop assistant for decorating Taobao and Tmall shop pages")
set(CPACK_PACKAGE_DESCRIPTION
    "Vorlik装修助手 turns a few typed values into HTML/CSS snippets for the Taobao and Tmall shop\n\
editor (full-screen posters, carousels, pop-up layers, countdowns, search boxes, cart buttons and\n\
more) and puts them on the clipboard; it also fetches item pictures and shop style sheets, rewrites\n\
the HTML of sliced pictures and previews code. Includes vorlik-cli, the same tools for scripts and\n\
batch work, and vorlik-template-server, which serves the assistant's templates.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "vorlik")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION "web")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VORLIK_MAKER_SITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Loaded at run time, so the library scan cannot see them: the X11 platform plugin and the SVG
# image plugin (the icon), the SQLite driver of the snippet history, and libcurl (opened by the first
# transfer, net/Curl.h).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, libqt6sql6-sqlite, libcurl4")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei | fonts-noto-cjk")
include(CPack)
