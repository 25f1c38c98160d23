#pragma once
// Where the build put what the benchmarks read: the program folder with the
// shipped files, and the bare main window of the start-up benchmark. One
// small unit names these folders of the build, so that the benchmarks
// themselves compile alike in every checkout (and hit ccache in another).

const char* BenchProgramFolder();
const char* BenchBareWindowProgram();
