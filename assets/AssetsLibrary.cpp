// A static library needs one source of its own. The resources themselves are
// compiled into an object library that Qt's CMake functions link through
// nocta_assets' interface, so that their registration is never dropped by the
// linker for want of a reference.
