// The one source of each floor's link check (CMakeLists.txt, halvaren_floor): a shared library
// made of that floor whole and the floors below it, with no symbol left undefined. A floor that
// calls into one above it fails to link.
