// From a source's CD to a catalogue record, the same for every kind of source: texts in the
// catalogue's character set (CP437, transliterated where it lacks a character), cut to the
// 60-character fields and in capitals, as discorb stores what is typed; lengths in whole
// seconds; a compilation marked as discorb marks one (the artist begins with "#", each track
// has its artist); the release's facts in the comment lines; and the CD's code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/source_cd.h"
#include "store/store.h"

namespace discorb {

// A text from outside as a catalogue field: CP437 (transliteration.h), blanks around it
// dropped, cut to 60 characters, ASCII letters in capitals.
Text60 CatalogueText(std::string_view text);

// True for the names that stand for many artists: "Various Artists", "Various", "VA", in
// any letter case.
bool IsVariousArtists(std::string artist);

// The record for a source's CD (its code left blank). False with *problem set when the CD
// cannot be stored: no tracks, or more than 99. What had to be made up (a missing name, a
// time cut to 99:59) is added to *warnings.
bool MakeImportedCd(const SourceCd& source, CdRecord* cd, std::vector<std::string>* warnings,
                    std::string* problem);

// A code given on the command line, formed as the code field forms a typed one: capitals,
// and "-" for every character that is not a digit or a capital letter; blank padded. False
// when it is longer than 6 characters.
bool CodeFromArgument(std::string_view text, CdCode* code);

// A code for the CD that neither the catalogue nor `also_taken` holds: two letters of the
// artist ("VA" for a compilation), two of the title, and a number from 01. An accented
// letter counts as its letter (CodeLetter).
CdCode MakeCode(const Store& store, const CdRecord& cd, const std::vector<CdCode>& also_taken);

std::string CodeText(const CdCode& code);  // without the trailing blanks

// Rounds a length in frames to whole seconds (half a second up); at most 99:59.
int16_t SecondsFromFrames(int64_t frames);

}  // namespace discorb
