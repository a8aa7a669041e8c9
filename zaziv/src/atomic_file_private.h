#pragma once

namespace LibZaziv {

// Whether saves may use unnamed temporary files where the file system
// offers them (the default). Turned off, every save takes the named path.
void allowUnnamedTemporaryFiles(bool allowed);

}  // namespace LibZaziv
