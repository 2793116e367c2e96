#pragma once

namespace tav {

// The version this reader reports; any other text on the server counts as newer.
inline constexpr const char* kProgramVersion = "Ver 7.1";

// Files of the program's directory that updating handles.
inline constexpr const char* kReaderFile = "Tavrelo";          // the reader
inline constexpr const char* kUpdaterFile = "up";              // the updater
inline constexpr const char* kOldUpdaterFile = "update";       // an older updater name, only ever deleted
inline constexpr const char* kPackageFile = "Tavrelo.zip";     // the downloaded package
inline constexpr const char* kSignatureSuffix = ".sig";        // the package's detached signature
inline constexpr const char* kStagingDir = ".tavrelo-staging"; // the package unpacked before the swap

// On the server, below the base address.
inline constexpr const char* kVersionPath = "/update.txt";
inline constexpr const char* kPackagePath = "/Tavrelo.zip";

} // namespace tav
