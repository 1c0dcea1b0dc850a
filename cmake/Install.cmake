# What `cmake --install` lays down: the shared library, the public headers, a CMake package and a pkg-config file.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Qumo)

install(TARGETS qumo EXPORT Qumo INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS qumo-decode)
install(DIRECTORY include/qumo DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT Qumo NAMESPACE Qumo:: FILE QumoConfig.cmake DESTINATION ${package_dir})

write_basic_package_version_file(QumoConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/QumoConfigVersion.cmake DESTINATION ${package_dir})

file(RELATIVE_PATH pkgconfig_to_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(cmake/qumo.pc.in qumo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/qumo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
