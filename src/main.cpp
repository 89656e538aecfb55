// TEMPORARY: the Qt platform and the window land next.
int main() { return 0; }
