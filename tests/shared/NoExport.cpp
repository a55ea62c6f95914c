// A library without the GetServiceInstance export.
extern "C" __declspec(dllexport) int SomethingElse() { return 1; }
