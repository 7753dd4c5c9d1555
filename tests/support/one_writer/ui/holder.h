// A window that would write the report behind its owner's back: Calculation& in a comment is
// no fault, nor a const Calculation or a preview of its own.
struct Holder {
    const Calculation& read;
    const hestrel::TextDoc* shown;
    TextDoc preview;
    TextDoc::Mark seen;
    hestrel::Calculation& calculation;
    TextDoc* report;
    RoomEntry& entry;
    std::unique_ptr<Calculation> own;
};
