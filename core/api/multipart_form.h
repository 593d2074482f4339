#pragma once

#include <memory>

#include "core/api/api_fields.h"

class QHttpMultiPart;

// The multipart form data of a POST: one part a field, in their order; a file value a file part
// with its name and type (read from its path while the form is sent), any other value its text.
// Names are written so that no quote or line break can end a header value early. Raises
// std::runtime_error naming the file when a file cannot be opened.
std::unique_ptr<QHttpMultiPart> buildMultipartForm(const ApiFields& fields);
