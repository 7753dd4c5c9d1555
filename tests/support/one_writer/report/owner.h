/* Keeps its Calculation by value; the TextDoc must outlive it. */
struct Owner {
    Calculation calculation;
    TextDoc& text;
};
