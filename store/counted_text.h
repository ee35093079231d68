// Counted texts, the text fields of the catalogue files: one length byte, then that many
// characters (store/FORMAT.md). They are part of the catalogue's format, so they live with
// the store; the transfers go through the file services and record their results in
// FileResult, BytesRead and BytesWritten.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dosfiles/file_services.h"
#include "store/text60.h"

namespace discorb {

// A length above 60 keeps the first 60 characters and skips the rest, so the record stays
// readable.
void ReadText60(FileServices& files, FileHandle handle, Text60& text);
// The rule behind ReadText60, for readers that parse counted texts from memory: `length` is
// the stored length byte (0 also when it could not be read), `chars` the `delivered`
// characters that followed it. Only the delivered characters (at most 60) change.
void StoreText60(Text60& text, uint8_t length, const char* chars, size_t delivered);
// One write of the length byte and the characters.
void WriteText60(FileServices& files, FileHandle handle, const Text60& text);

}  // namespace discorb
