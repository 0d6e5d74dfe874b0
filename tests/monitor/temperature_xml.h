// The temperature log read back with a conforming XML parser.
#pragma once

#include <expat.h>

#include <map>
#include <string>

// The gpu attribute of every temperature element, counted; false when the
// text is not well-formed XML.
inline bool parseTemperatureElements(const std::string& text, std::map<std::string, int>& perGpu)
{
    // expat has no Windows-1252 tables of its own; Latin-1 reads the same
    // bytes below 0x80, which is all the file holds here.
    XML_Parser parser = XML_ParserCreate("ISO-8859-1");
    XML_SetUserData(parser, &perGpu);
    XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** attributes) {
        if (std::string(name) != "temperature")
            return;
        for (int i = 0; attributes[i]; i += 2)
            if (std::string(attributes[i]) == "gpu")
                ++(*static_cast<std::map<std::string, int>*>(data))[attributes[i + 1]];
    });
    const bool wellFormed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return wellFormed;
}
