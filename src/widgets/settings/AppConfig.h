// TAppConfig: the settings store over one plain ini file and one section. The file is the one a
// Windows installation writes (cs.ini): "[Section]" headers, "key=value" lines, booleans as
// "1"/"0", numbers as decimal text with the user's decimal separator. Every Set writes through
// at once; every Get reads the file as it is now, so two programs sharing it see each other.
#pragma once

#include <string>

namespace ff {

class TAppConfig
{
public:
    // sSection empty selects "Preferences".
    TAppConfig(const std::string& sSource, const std::string& sSection);

    bool GetBool(const std::string& sKey, bool bDefault) const;
    int GetInt(const std::string& sKey, int nDefault) const;
    double GetFloat(const std::string& sKey, double fDefault) const;
    std::string GetString(const std::string& sKey, const std::string& sDefault) const;

    // False when the file could not be written (LastError says why); the file is unchanged.
    bool SetBool(const std::string& sKey, bool bValue);
    bool SetInt(const std::string& sKey, int nValue);
    bool SetFloat(const std::string& sKey, double fValue);
    bool SetString(const std::string& sKey, const std::string& sValue);

    const std::string& FileName() const { return ini; }
    const std::string& Section() const { return inisection; }
    const std::string& LastError() const { return FLastError; }

    // The value of a key in a section of ini text, as a Windows profile reader sees it: section
    // and key names compare ignoring case, blanks around names and values are dropped, one pair
    // of enclosing quotes is removed; the first occurrence wins. False when the key is absent.
    static bool ReadValue(const std::string& sText, const std::string& sSection,
                          const std::string& sKey, std::string& sValue);
    // The text with the key set in the section; the rest of the text is kept as it was.
    static std::string WriteValue(const std::string& sText, const std::string& sSection,
                                  const std::string& sKey, const std::string& sValue);

private:
    bool Lookup(const std::string& sKey, std::string& sValue) const;

    std::string ini;
    std::string inisection;
    std::string FLastError;
};

} // namespace ff
