# cmake --install lays out the build tree's program with data/ beside it, in a folder of its own below
# the prefix; on Linux also a command in bin/, a menu entry and the icon where desktops look for them.
include(GNUInstallDirs)
if(WIN32)
    set(default_appdir ".")
else()
    set(default_appdir "${CMAKE_INSTALL_LIBDIR}/velmora_student_portal_new")
endif()
set(VELMORA_INSTALL_APPDIR "${default_appdir}" CACHE STRING
    "Folder below the install prefix that holds the program and its data/")
set(appdir "${VELMORA_INSTALL_APPDIR}")

# Every engine module, those added after this file was written included.
get_property(modules TARGET velmora_platform_modules PROPERTY MANUALLY_ADDED_DEPENDENCIES)
# The installed files find each other as the built ones do: relative to themselves.
foreach(target velmora_student_portal_new velmora_platform app ${modules})
    get_target_property(rpath ${target} BUILD_RPATH)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
endforeach()
install(TARGETS velmora_student_portal_new RUNTIME DESTINATION "${appdir}")
install(TARGETS velmora_platform app LIBRARY DESTINATION "${appdir}/data" RUNTIME DESTINATION "${appdir}/data")
install(TARGETS ${modules} LIBRARY DESTINATION "${appdir}/data/modules")
install(DIRECTORY ${VELMORA_DATA_DIR}/assets DESTINATION "${appdir}/data")
# The build tree's module folder also holds the camera stand-in (platform/camera_test_double), which
# is no engine module: nothing here installs it, so an installed program has the computer's cameras
# alone.

if(UNIX AND NOT APPLE)
    set(name velmora_student_portal_new)
    # Desktops know a program by its id: the menu entry, the icon and the software catalogue's
    # record are named after it (the command keeps the program's own name).
    set(id ${VELMORA_APP_ID})
    # The sizes of the icon that the hicolor theme has folders for, and the logo itself.
    foreach(size 16 24 32 48 64 96 128 256)
        install(FILES ${VELMORA_ICON_DIR}/app_icon_${size}.png
            DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME ${id}.png)
    endforeach()
    install(FILES ${VELMORA_LOGO} DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
        RENAME ${id}.svg)
    # What software centres show of the program (AppStream).
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/velmora_student_portal_new.metainfo.xml.in
        ${CMAKE_BINARY_DIR}/generated/${id}.metainfo.xml @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/generated/${id}.metainfo.xml DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

    # The command and the menu entry need the prefix chosen when installing (cmake --install
    # --prefix), so they are made then.
    file(RELATIVE_PATH program_from_bin "/${CMAKE_INSTALL_BINDIR}" "/${appdir}/${name}")
    install(CODE "
        set(VELMORA_NAME \"${name}\")
        set(VELMORA_APP_ID \"${id}\")
        set(VELMORA_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
        set(VELMORA_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
        set(VELMORA_PROGRAM_FROM_BIN \"${program_from_bin}\")
        set(VELMORA_DESKTOP_TEMPLATE \"${CMAKE_CURRENT_SOURCE_DIR}/${name}.desktop.in\")")
    install(SCRIPT install_launcher.cmake)
endif()
