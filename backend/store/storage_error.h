#pragma once

#include <stdexcept>

namespace zivo::store {

// A store that could not be read or written (database, preferences file). The
// shell answers it as 500 "Could not save changes" on POST.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace zivo::store
