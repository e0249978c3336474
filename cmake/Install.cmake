# Installation, the Debian package and the installation test.
#
#   cmake --install build [--prefix P]    (P defaults to CMAKE_INSTALL_PREFIX)
#     P/games/zorv, P/games/zorv-tool
#     P/games/zorv-uci                     the engine under the name of its UCI entry (a link)
#     P/share/zorv/                        move tables, book106.bin, settings.ini
#     P/share/man/man6/zorv.6.gz           (zorv-tool.6.gz, zorv-uci.6.gz: links to it)
#     P/share/games/plugins/xboard/zorv.eng
#     P/share/games/plugins/uci/zorv-uci.eng
#     P/share/doc/zorv/copyright, changelog.gz
#   cpack -G DEB                          (from the build folder) zorv_<version>_<arch>.deb
include(GNUInstallDirs)

set(ZORV_INSTALL_GAMESDIR games CACHE STRING "Folder of the installed programs, under the prefix")
set(ZORV_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/zorv CACHE STRING
  "Folder of the installed data files, under the prefix")
set(ZORV_INSTALL_UCI_PLUGINDIR ${CMAKE_INSTALL_DATADIR}/games/plugins/uci CACHE STRING
  "Folder of xboard's plugin file of UCI engines, under the prefix")
set(ZORV_INSTALL_PLUGINDIR ${CMAKE_INSTALL_DATADIR}/games/plugins/xboard CACHE STRING
  "Folder of xboard's engine plugin files, under the prefix")
set(ZORV_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/zorv CACHE STRING
  "Folder of the package's copyright and changelog, under the prefix")

# The data folder as the engine finds it: relative to the folder of the
# installed program, so that an installation under any prefix (also one given
# only to `cmake --install --prefix`) reads its own files; the absolute folder
# of the configured prefix is the fallback when the program cannot find itself.
if(IS_ABSOLUTE "${ZORV_INSTALL_DATADIR}")
  set(zorv_data_absolute "${ZORV_INSTALL_DATADIR}")
else()
  set(zorv_data_absolute "${CMAKE_INSTALL_PREFIX}/${ZORV_INSTALL_DATADIR}")
endif()
if(IS_ABSOLUTE "${ZORV_INSTALL_DATADIR}" OR IS_ABSOLUTE "${ZORV_INSTALL_GAMESDIR}")
  set(zorv_data_from_program "${zorv_data_absolute}")
else()
  file(RELATIVE_PATH zorv_data_from_program "/prefix/${ZORV_INSTALL_GAMESDIR}" "/prefix/${ZORV_INSTALL_DATADIR}")
endif()
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/core/DataPath.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  "ZORV_DATA_FROM_PROGRAM=\"${zorv_data_from_program}\""
  "ZORV_INSTALL_DATA_DIR=\"${zorv_data_absolute}\"")

foreach(program zorv zorv-tool)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${ZORV_INSTALL_GAMESDIR})
  endif()
endforeach()
install(FILES ${ZORV_RUN_FILES} DESTINATION ${ZORV_INSTALL_DATADIR})

# xboard names the entries of its engine list by their commands, so the UCI
# entry needs a command of its own: the same program under the name zorv-uci
# (a link; the engine picks its protocol from its first input line). Links are
# made in the build folder and installed as links.
set(zorv_links ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${zorv_links})
file(CREATE_LINK zorv ${zorv_links}/zorv-uci SYMBOLIC)
install(FILES ${zorv_links}/zorv-uci DESTINATION ${ZORV_INSTALL_GAMESDIR})

# The manual page, compressed as Debian keeps them (gzip -n: no name or time
# in the file, so that every build makes the same bytes).
find_program(ZORV_GZIP gzip)
if(ZORV_GZIP)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/zorv.6.gz
    COMMAND ${ZORV_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/doc/zorv.6 > ${CMAKE_BINARY_DIR}/zorv.6.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/zorv.6
    COMMENT "Compressing the manual page")
  add_custom_target(manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/zorv.6.gz)
  install(FILES ${CMAKE_BINARY_DIR}/zorv.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  set(zorv_man zorv.6.gz)
else()
  install(FILES ${CMAKE_SOURCE_DIR}/doc/zorv.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  set(zorv_man zorv.6)
endif()
# The one page describes all three programs.
foreach(program zorv-tool zorv-uci)
  string(REPLACE zorv ${program} link ${zorv_man})
  file(CREATE_LINK ${zorv_man} ${zorv_links}/${link} SYMBOLIC)
  install(FILES ${zorv_links}/${link} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()

# The package's copyright file and its changelog (compressed, as Debian keeps them).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${ZORV_INSTALL_DOCDIR})
if(ZORV_GZIP)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND ${ZORV_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${ZORV_INSTALL_DOCDIR})
else()
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/changelog DESTINATION ${ZORV_INSTALL_DOCDIR})
endif()

# xboard's plugin files name the engine by its installed path, which is known
# only when installing (`--prefix`, or the package's /usr): they are written
# then, into the build folder, and installed from there like any file. xboard
# starts an engine of the xboard folder as it is, and one of the uci folder
# with -fUCI, through polyglot, whose first line "uci" makes the engine speak
# UCI.
install(CODE "
  set(games \"\${CMAKE_INSTALL_PREFIX}/${ZORV_INSTALL_GAMESDIR}\")
  if(IS_ABSOLUTE \"${ZORV_INSTALL_GAMESDIR}\")
    set(games \"${ZORV_INSTALL_GAMESDIR}\")
  endif()
  set(ZORV_ENGINE_COMMAND \"\${games}/zorv\")
  set(ZORV_UCI_COMMAND \"\${games}/zorv-uci\")
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/zorv.eng.in\" \"${CMAKE_BINARY_DIR}/zorv.eng\" @ONLY)
  configure_file(\"${CMAKE_SOURCE_DIR}/packaging/zorv-uci.eng.in\" \"${CMAKE_BINARY_DIR}/zorv-uci.eng\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/zorv.eng DESTINATION ${ZORV_INSTALL_PLUGINDIR})
install(FILES ${CMAKE_BINARY_DIR}/zorv-uci.eng DESTINATION ${ZORV_INSTALL_UCI_PLUGINDIR})

# The Debian package. CPack installs with DESTDIR, so that the plugin file
# written during the installation names /usr/games/zorv.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Zorv developers <maintainers@users.noreply.c-seed-971c5fda.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Zorv is a chess engine that a chess user interface such as xboard
starts and talks to over the xboard protocol. It plays from an opening book,
thinks under the game clock and prints its thinking. The package puts it
into xboard's list of engines twice: as Zorv in the xboard protocol, and as
zorv-uci in UCI through polyglot.")
# The package's files live under /usr whatever prefix the build was made for
# (scripts/package makes its build for /usr, so that the fallback path in the
# engine agrees).
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard, polyglot")
find_program(ZORV_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZORV_DPKG_SHLIBDEPS)
  # The run-time libraries, with their versions, from the linked programs.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6")
endif()
include(CPack)

# The manual page renders without a warning from man (and groff under it).
find_program(ZORV_MAN man)
if(ZORV_TESTS AND ZORV_MAN)
  add_test(NAME manpage COMMAND sh -c
    "out=$(LC_ALL=C.UTF-8 MANWIDTH=80 '${ZORV_MAN}' --warnings -l '${CMAKE_SOURCE_DIR}/doc/zorv.6' 2>&1 >/dev/null) && [ -z \"$out\" ] || { echo \"$out\"; exit 1; }")
  set_tests_properties(manpage PROPERTIES LABELS install)
endif()

# The installation test: installs into a temporary prefix and plays a game with
# the installed engine from an empty working directory.
if(ZORV_TESTS AND TARGET zorv)
  find_package(GTest REQUIRED)
  add_executable(test_install ${CMAKE_SOURCE_DIR}/tests/install/InstallTest.cpp)
  target_link_libraries(test_install PRIVATE zorv_test_board zorv_book GTest::gtest_main)
  target_compile_definitions(test_install PRIVATE
    ZORV_TOOL_PATH="$<TARGET_FILE:zorv-tool>"
    ZORV_RUN_DIR="${ZORV_RUN_DIR}"
    ZORV_BINARY_DIR="${CMAKE_BINARY_DIR}"
    ZORV_CMAKE_COMMAND="${CMAKE_COMMAND}"
    ZORV_INSTALL_GAMESDIR="${ZORV_INSTALL_GAMESDIR}"
    ZORV_INSTALL_DATADIR="${ZORV_INSTALL_DATADIR}"
    ZORV_INSTALL_MANDIR="${CMAKE_INSTALL_MANDIR}"
    ZORV_INSTALL_PLUGINDIR="${ZORV_INSTALL_PLUGINDIR}"
    ZORV_INSTALL_UCI_PLUGINDIR="${ZORV_INSTALL_UCI_PLUGINDIR}"
    ZORV_INSTALL_DOCDIR="${ZORV_INSTALL_DOCDIR}"
    ZORV_VERSION="${PROJECT_VERSION}")
  add_dependencies(test_install zorv zorv-tool run-dir)
  foreach(generated manpage changelog)
    if(TARGET ${generated})
      add_dependencies(test_install ${generated})
    endif()
  endforeach()
  add_test(NAME install COMMAND test_install WORKING_DIRECTORY ${ZORV_RUN_DIR})
  set_tests_properties(install PROPERTIES LABELS install)
endif()
