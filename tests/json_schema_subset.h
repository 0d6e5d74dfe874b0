// A validator for the part of JSON Schema (2020-12) that the program's
// schemas use: type, const, enum, required, properties,
// additionalProperties, items, minimum, pattern and "#/$defs/..." references.
// A schema with any other keyword is refused, so a schema never passes on a
// rule that nobody checks.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// Every violation of document against schema, one text each with its JSON
// pointer; empty when the document is valid.
std::vector<std::string> schemaViolations(const nlohmann::json& schema, const nlohmann::json& document);

// The violations as one text, a line each; empty when the document is valid.
std::string schemaViolationText(const nlohmann::json& schema, const nlohmann::json& document);

// The JSON document in a file (a schema, a run's results).
nlohmann::json readJsonFile(const std::string& path);
