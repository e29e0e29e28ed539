// The source file through which the shared precompiled headers are built.
