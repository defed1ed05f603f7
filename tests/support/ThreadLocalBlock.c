/* A library with thread-local data, opened at run time by a test: glibc
   allocates its block for a thread on the thread's first access. */
__thread char threadLocalBlock[24];

char* ThreadLocalBlock(void) {
    return threadLocalBlock;
}
