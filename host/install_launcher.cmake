# Run by cmake --install on Linux: the command in bin/ (a link to the program, which finds data/
# beside its real path) and the menu entry that starts it. Given by host/install.cmake: VELMORA_NAME,
# VELMORA_APP_ID, VELMORA_BINDIR, VELMORA_DATADIR, VELMORA_PROGRAM_FROM_BIN, VELMORA_DESKTOP_TEMPLATE.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

set(link "${root}/${VELMORA_BINDIR}/${VELMORA_NAME}")
message(STATUS "Installing: ${link}")
file(MAKE_DIRECTORY "${root}/${VELMORA_BINDIR}")
file(REMOVE "${link}")
file(CREATE_LINK "${VELMORA_PROGRAM_FROM_BIN}" "${link}" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${link}")

# The entry names the command by its full path, so that it starts whether or not bin/ is on the
# user's PATH; a path with a space is quoted, the characters a quoted path would need escaped for
# are refused.
set(exec "${CMAKE_INSTALL_PREFIX}/${VELMORA_BINDIR}/${VELMORA_NAME}")
if(exec MATCHES "[\"`$\\%]")
    message(FATAL_ERROR "A menu entry cannot name a program in this prefix: ${exec}")
endif()
if(exec MATCHES " ")
    set(exec "\"${exec}\"")
endif()
file(READ "${VELMORA_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@EXEC@" "${exec}" entry "${entry}")
string(REPLACE "@APP_ID@" "${VELMORA_APP_ID}" entry "${entry}")
set(desktop "${root}/${VELMORA_DATADIR}/applications/${VELMORA_APP_ID}.desktop")
message(STATUS "Installing: ${desktop}")
file(WRITE "${desktop}" "${entry}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${desktop}")
