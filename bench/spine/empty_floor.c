// Floor for --version: a program that does nothing.
int main(void) { return 0; }
