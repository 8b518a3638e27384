/* A fast stand-in for `ip` and `free`, linked under those names into a
 * directory put first on PATH: it prints the captured output of
 * `ip -s link` or `free -m` from the fixtures, whatever its arguments.
 * Long growth runs then measure the gauge, not the real tools. */

#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int copy(const char *path)
{
    char buffer[8192];
    FILE *in = fopen(path, "rb");
    if (!in) {
        fprintf(stderr, "stand-in: cannot read %s\n", path);
        return 1;
    }
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, in)) > 0) {
        if (fwrite(buffer, 1, n, stdout) != n) {
            fclose(in);
            return 1;
        }
    }
    fclose(in);
    return fflush(stdout) == 0 ? 0 : 1;
}

int main(int argc, char **argv)
{
    (void)argc;
    const char *slash = strrchr(argv[0], '/');
    const char *name = slash ? slash + 1 : argv[0];
    if (strcmp(name, "ip") == 0)
        return copy(FIXTURES_DIR "/net/machine.txt");
    if (strcmp(name, "free") == 0)
        return copy(FIXTURES_DIR "/mem/machine.txt");
    fprintf(stderr, "stand-in: called as %s; link it as ip or free\n", name);
    return 2;
}
