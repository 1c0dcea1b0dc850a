# What `cmake --install` lays down: the shared library, the public headers, a CMake package and a pkg-config file,
# and the example program with the filter module beside it, where `--filter` looks for it.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Qumo)

install(TARGETS qumo EXPORT Qumo INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS qumo-decode)
if(TARGET qumo-filter)
    install(TARGETS qumo-filter LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# On Linux both need our stand-in for the Windows names, which no one else links: it goes to a folder of its own,
# which their run path names relative to their own place, so that the installed tree can move.
if(TARGET qumo_winapi)
    set(private_dir ${CMAKE_INSTALL_LIBDIR}/qumo)
    install(TARGETS qumo_winapi LIBRARY DESTINATION ${private_dir})
    file(RELATIVE_PATH bin_to_private ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${private_dir})
    set_target_properties(qumo-decode qumo-filter PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_private}")
endif()
install(DIRECTORY include/qumo DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT Qumo NAMESPACE Qumo:: FILE QumoConfig.cmake DESTINATION ${package_dir})

write_basic_package_version_file(QumoConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QumoConfigVersion.cmake DESTINATION ${package_dir})

file(RELATIVE_PATH pkgconfig_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(cmake/qumo.pc.in qumo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qumo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
