// A package for the IDE stand-in to load: a DLL with one export, built twice under two names.
extern "C" __declspec(dllexport) int StandInPackageVersion() { return 1; }
