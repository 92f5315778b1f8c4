// The translation unit that compiles the test programs' shared precompiled
// header (see tests/CMakeLists.txt).
