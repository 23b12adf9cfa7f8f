# Runs at install time, when the prefix is known: the link that makes the program a module of the
# screen-saver hosts, and the theme entry that names it by its full path.
set(module_dir "${CMAKE_INSTALL_PREFIX}/${NOCTA_LIBEXECDIR}/xscreensaver")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${module_dir}")
message(STATUS "Installing: $ENV{DESTDIR}${module_dir}/nocta -> ${NOCTA_MODULE_TARGET}")
file(CREATE_LINK "${NOCTA_MODULE_TARGET}" "$ENV{DESTDIR}${module_dir}/nocta" SYMBOLIC)

set(NOCTA_HOST_MODULE "${module_dir}/nocta")
set(theme_dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${NOCTA_DATADIR}/applications/screensavers")
message(STATUS "Installing: ${theme_dir}/nocta.desktop")
configure_file("${NOCTA_THEME_TEMPLATE}" "${theme_dir}/nocta.desktop" @ONLY)
