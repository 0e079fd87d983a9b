/* Built against the installed header and pkg-config file: opens a TCP link
 * to a reader and prints its firmware version. */
#include <Zerbolt_DLL_Head.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: open_reader PORT\n");
        return 2;
    }
    const int32_t port = atoi(argv[1]);
    uint8_t adr = 0xFF;
    int32_t handle = -1;
    int32_t r = OpenNetPort(port, "127.0.0.1", &adr, &handle);
    if (r != 0) {
        fprintf(stderr, "OpenNetPort: 0x%02X\n", (unsigned)(r & 0xFF));
        return 1;
    }
    uint8_t version[2], type, protocols, maxfre, minfre, power, scan;
    r = GetReaderInformation(&adr, version, &type, &protocols, &maxfre, &minfre, &power, &scan, handle);
    CloseNetPort(port);
    if (r != 0) {
        fprintf(stderr, "GetReaderInformation: 0x%02X\n", (unsigned)(r & 0xFF));
        return 1;
    }
    printf("version %02u.%02u\n", version[0], version[1]);
    return 0;
}
