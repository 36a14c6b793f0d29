// Fixture for the listing check: a file its folder's CMakeLists.txt lists.
