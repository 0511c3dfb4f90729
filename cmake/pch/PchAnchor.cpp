// The precompiled header of the Qt tests is built once, here, and reused.
