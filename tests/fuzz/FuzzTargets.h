#pragma once
// The fuzz targets: each feeds bytes from outside the program to one of its
// readers. A target never fails on bad input; it stops the process (abort)
// only when the program breaks a rule it must keep whatever the input.
//
// Every target is built twice: into a libFuzzer executable (fuzz_<name>, with
// clang) and into the corpus replay test, which feeds it every file kept
// under corpus/<name>/ and reproducers/<name>/.

#include <cstddef>
#include <cstdint>

namespace fuzz
{

// A project file as it is opened.
void ProjectFile(const uint8_t* data, std::size_t size);
// Lines of a project file's parameter section, through the tagged-line expressions.
void TaggedLines(const uint8_t* data, std::size_t size);
// Dependency scripts (up to four, parted by NUL bytes) run on a small drive.
void DependencyScripts(const uint8_t* data, std::size_t size);
// A drive's reply to a request, checked by the request engine.
void ModbusReply(const uint8_t* data, std::size_t size);
// Rich text source, read into a document and written back.
void RtfText(const uint8_t* data, std::size_t size);
// A definition file read for the catalogue and applied to a drive of its version.
void DefinitionFile(const uint8_t* data, std::size_t size);
// The drive data library cache file, sealed as the program writes it.
void LibraryCache(const uint8_t* data, std::size_t size);
// A Ctrlmate drive file: its scrambled header and a parameter list behind it.
void CmpFile(const uint8_t* data, std::size_t size);
// A report template read from a folder with pictures inside and outside it.
void ReportTemplate(const uint8_t* data, std::size_t size);

} // namespace fuzz
