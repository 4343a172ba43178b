// The start page: one fixed HTML document, neither loaded from a file nor
// translated.
#pragma once

#include <string>

std::string GetIntroText();
