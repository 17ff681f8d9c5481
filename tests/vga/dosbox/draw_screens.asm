; A DOS program that draws screens as the program's VGA page does: mode 12h,
; the display's 16 colours loaded into the DAC, and every cell written
; through the BIOS, int 10h AH=02h to place the cursor and AH=09h to write
; the character in its colour. After each screen it creates DRAWN<n>.TXT,
; so that a script knows when to take the screenshot, and waits for a key.
;
; Assembled with nasm -f bin, with -I naming the folder that holds
;   palette.bin  16 x (red, green, blue), 0 to 63 each
;   screens.bin  one byte: how many screens; then each screen's 30 x 80
;                cells, row by row, as (code, colour)
        cpu 8086
        org 100h

rows    equ 30
columns equ 80

        mov ax, 0012h           ; 640 x 480, 16 colours
        int 10h
        mov ax, 1002h           ; attribute n shows DAC register n
        mov dx, attributes
        int 10h
        mov ax, 1012h           ; DAC registers 0 to 15
        xor bx, bx
        mov cx, 16
        mov dx, palette
        int 10h

        mov si, screens + 1
screen:
        xor dx, dx              ; DH row, DL column
cell:
        mov ah, 02h
        xor bh, bh
        int 10h
        lodsw                   ; AL code, AH colour
        mov bl, ah
        mov ah, 09h
        xor bh, bh
        mov cx, 1
        int 10h
        inc dl
        cmp dl, columns
        jb cell
        xor dl, dl
        inc dh
        cmp dh, rows
        jb cell

        mov ah, 3Ch             ; create DRAWN<n>.TXT
        xor cx, cx
        mov dx, drawn
        int 21h
        jc failed
        mov bx, ax
        mov ah, 3Eh
        int 21h
        xor ah, ah              ; wait for a key
        int 16h
        inc byte [drawn + 5]
        dec byte [screens]
        jnz screen
        mov ax, 4C00h
        int 21h
failed:
        mov ax, 4C01h
        int 21h

drawn      db "DRAWN1.TXT", 0
attributes db 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0
palette:   incbin "palette.bin"
screens:   incbin "screens.bin"
