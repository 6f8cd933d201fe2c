#pragma once

#include <string>

#include <picojson.h>

// The version number in the server's answer, read the way the game has always
// read it: the value in its text form (a number printed with six decimals, a
// string as it is, anything else as a word) and then the leading decimal
// integer of that text, 0 when there is none. The number is worked out
// without the text; where the text's integer would not fit in an int, the
// nearest int is taken.
int versionNumber(const picojson::value& version);

// The integer a number printed with "%f" begins with: the whole part after
// rounding to six decimals, so 2.9999996 reads as 3. Not-a-number and the
// infinities print as words and read as 0.
int wholeNumberAsPrinted(double number);

// The leading decimal integer of the text as atoi reads it: blanks, a sign,
// digits.
int leadingWholeNumber(const std::string& text);
