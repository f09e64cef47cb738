# Installs the build into a fresh prefix and checks what a user's system receives: the programs,
# the desktop entry (checked by desktop-file-validate) and the catalogue file type (compiled by
# update-mime-database, which rejects a malformed definition).
# Expects -DBUILD_DIR=... -DPREFIX=...

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

foreach(expected
        bin/Albumeer
        bin/vmktool
        bin/vmk-jet-rows
        bin/uninstall
        share/vellumark/ReadMe.txt
        share/vellumark/Sample.vmk
        lib/libvmk_images.so
        lib/libvmktool_mail.so
        lib/libvmktool_print.so
        lib/libvmktool_publish.so
        lib/libvmktool_sound.so
        lib/libRetouch.so
        share/applications/vellumark-albumeer.desktop
        share/mime/packages/vellumark-catalogue.xml
        share/icons/hicolor/scalable/apps/vellumark.svg
        share/icons/hicolor/scalable/mimetypes/application-x-vellumark-catalogue.svg)
    if(NOT EXISTS "${PREFIX}/${expected}")
        message(FATAL_ERROR "missing after install: ${expected}")
    endif()
    # The uninstaller removes only what the installation's list names.
    file(STRINGS "${PREFIX}/share/vellumark/install-manifest.txt" listed)
    list(FIND listed "${expected}" index)
    if(index EQUAL -1)
        message(FATAL_ERROR "not in the list of installed files: ${expected}")
    endif()
endforeach()

execute_process(COMMAND desktop-file-validate
                        "${PREFIX}/share/applications/vellumark-albumeer.desktop"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "error")
    message(FATAL_ERROR "desktop entry rejected:\n${out}")
endif()

execute_process(COMMAND update-mime-database "${PREFIX}/share/mime"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(READ "${PREFIX}/share/mime/globs2" globs)
if(NOT rc EQUAL 0 OR NOT globs MATCHES "application/x-vellumark-catalogue:\\*\\.vmk")
    message(FATAL_ERROR "file type not registered (${rc}):\n${out}")
endif()

# The installed program finds its libraries and starts far enough to answer.
execute_process(COMMAND "${PREFIX}/bin/vmktool" --help RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "installed vmktool does not run: ${rc}")
endif()
message(STATUS "install layout is complete")
