/*
 * Copies the text without its forgivable commas, then gives the copy to the strict parser with
 * exceptions off.
 */
#include "backend/server/LenientJson.h"

#include <cctype>
#include <string>

namespace backend {

nlohmann::json parseLenientJson(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      cleaned += c;
      // Copies an escaped character together with its backslash, so \" does not end the string.
      if (c == '\\' && i + 1 < text.size()) cleaned += text[++i];
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    if (c == ',') {
      std::size_t j = i + 1;
      while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
      // Only a comma that follows a value: "{,}" stays wrong.
      std::size_t k = cleaned.find_last_not_of(" \t\r\n");
      // "[1, ]" becomes "[1 ]", but in "[1,,]" the second comma follows a comma, stays, and fails
      // the parse.
      bool afterValue = k != std::string::npos && cleaned[k] != '{' && cleaned[k] != '[' && cleaned[k] != ',';
      if (afterValue && j < text.size() && (text[j] == '}' || text[j] == ']')) continue;
    }
    cleaned += c;
  }
  return nlohmann::json::parse(cleaned, nullptr, false);
}

}  // namespace backend
