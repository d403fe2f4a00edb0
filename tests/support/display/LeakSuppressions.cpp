// The leak checker of every test process that opens the virtual display: GTK
// and the libraries below it keep caches for the life of the process. This
// file is compiled into each such test executable (tests/CMakeLists.txt)
// rather than a library, because the checker looks the function up by name
// and a library member nothing refers to would never be linked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\nleak:libfontconfig\n"
         "leak:libX11\nleak:libpango\nleak:libcairo\nleak:libatk\nleak:libharfbuzz\nleak:libgdk_pixbuf\n"
         "leak:libepoxy\nleak:libdbus\nleak:libatspi\n";
}
