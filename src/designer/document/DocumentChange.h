// What a change of the designer document touched, as the views need to know it: the document
// sends one of these after every edit, undo, redo, selection change and page switch.
#pragma once

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace ff {

class TCharacterSheetPage;
class TCSObject;

struct TDocumentChange
{
    enum : unsigned {
        Content = 1u << 0,     // objects added, removed, reordered or changed on Pages
        Selection = 1u << 1,   // which objects are selected
        PageList = 1u << 2,    // pages added, removed, moved or renamed
        CurrentPage = 1u << 3, // another page is the current one
        Setup = 1u << 4,       // page size, unit, grid, margin, author
        Lists = 1u << 5,       // lists and data stores
        Scripts = 1u << 6,     // the sheet script, event names, script files
        Replaced = 1u << 7,    // a new or opened document: everything
        Fields = 1u << 8,      // objects added, removed, reordered, renamed or changed kind
    };

    unsigned What = 0;
    std::vector<const TCharacterSheetPage*> Pages; // whose objects changed (Content)
    // The objects whose look may have changed (moved, restyled, added, removed, restacked,
    // selected or deselected), on any page; all of them when ObjectsListed, otherwise views
    // redraw whole pages. Removed objects may be gone: the pointers are for comparing only.
    std::vector<const TCSObject*> Objects;
    bool ObjectsListed = false;

    // Nothing but the listed objects changed on any page.
    bool OnlyObjectsChanged() const
    {
        return ObjectsListed && !(What & (Replaced | PageList | CurrentPage | Setup));
    }

    bool Has(unsigned nFlags) const { return (What & (nFlags | Replaced)) != 0; }
    // The objects of page p (null: none) changed.
    bool ContentOf(const TCharacterSheetPage* p) const
    {
        if (What & Replaced) return true;
        return p && (What & Content) && std::find(Pages.begin(), Pages.end(), p) != Pages.end();
    }
    void Add(const TDocumentChange& o)
    {
        What |= o.What;
        for (const TCharacterSheetPage* p : o.Pages)
            AddPage(p);
        ObjectsListed = ObjectsListed && o.ObjectsListed;
        AddObjects(o.Objects);
    }
    // Lists the objects not listed yet.
    template <class List> void AddObjects(const List& objs)
    {
        std::unordered_set<const TCSObject*> have(Objects.begin(), Objects.end());
        for (const TCSObject* p : objs)
            if (have.insert(p).second) Objects.push_back(p);
    }
    void AddPage(const TCharacterSheetPage* p)
    {
        What |= Content;
        if (p && std::find(Pages.begin(), Pages.end(), p) == Pages.end()) Pages.push_back(p);
    }
};

} // namespace ff
