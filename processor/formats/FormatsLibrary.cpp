// Anchor of the formats library, which holds the processor's framework-free
// file readers and writers.
