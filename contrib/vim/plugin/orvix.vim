" Orvix in Vim and Neovim: the CVS add-in's commands on the current buffer's file, run by
" `orvix exec` (no shell in between). What the add-in's output pane shows goes to the
" "Orvix" buffer; dialogs (Commit, Diff, Tag, the Wizard) open on the display.
"
"   :OrvixUpdate  :OrvixCommit  :OrvixDiff  :OrvixLog  :OrvixStatus  :OrvixWizard
"   :Orvix {Command}          any add-in command by name, e.g. :Orvix OrvixQueryUpdate
"   :OrvixStop                stop the running command (orvix stops its CVS run)
"
" Mappings (unless g:orvix_no_mappings is set), like orvix-ide's Ctrl+Alt+V chords:
"   <Leader>vu Update  <Leader>vc Commit  <Leader>vd Diff  <Leader>vl Log
"   <Leader>vs Status  <Leader>vw Wizard  <Leader>vk Stop
"
" Settings: g:orvix_program (default "orvix"), g:orvix_workspace (a .sln, .vcproj or
" folder; the Wizard lists it, by default the current folder). After a run, g:orvix_exit holds its exit status
" and g:orvix_command the command; the buffer is checked for changes on disk.
if exists('g:loaded_orvix')
  finish
endif
let g:loaded_orvix = 1

function! s:PaneBuffer() abort
  let l:buf = bufnr('^Orvix$')
  if l:buf < 0
    let l:buf = bufadd('Orvix')
    call setbufvar(l:buf, '&buftype', 'nofile')
    call setbufvar(l:buf, '&bufhidden', 'hide')
    call setbufvar(l:buf, '&swapfile', 0)
    call bufload(l:buf)
  endif
  return l:buf
endfunction

function! s:Append(lines) abort
  if empty(a:lines)
    return
  endif
  let l:buf = s:PaneBuffer()
  if getbufline(l:buf, 1, '$') == ['']
    call setbufline(l:buf, 1, a:lines)
  else
    call appendbufline(l:buf, '$', a:lines)
  endif
endfunction

" Neovim hands output over in pieces: the last item of each is the start of a line.
let s:partial = {'stdout': '', 'stderr': ''}
function! s:NvimOutput(data, stream) abort
  let l:data = copy(a:data)
  let l:data[0] = s:partial[a:stream] . l:data[0]
  let s:partial[a:stream] = remove(l:data, -1)
  call s:Append(l:data)
endfunction

function! s:Finished(code) abort
  for l:stream in ['stdout', 'stderr']
    if s:partial[l:stream] !=# ''
      call s:Append([s:partial[l:stream]])
      let s:partial[l:stream] = ''
    endif
  endfor
  let g:orvix_exit = a:code
  call s:Append([printf('[%s exited with %d]', g:orvix_command, a:code)])
  " Update, Unedit and the like change the file: reload it when it was not edited here.
  checktime
  if a:code == 0
    echomsg 'Orvix: ' . g:orvix_command . ' done'
  else
    echohl WarningMsg | echomsg 'Orvix: ' . g:orvix_command . ' exited with ' . a:code | echohl None
  endif
endfunction

" Runs one add-in command on the current buffer's file.
function! OrvixRun(command) abort
  let l:file = expand('%:p')
  if empty(l:file)
    echohl ErrorMsg | echomsg 'Orvix: the buffer has no file' | echohl None
    return
  endif
  if &modified
    write
  endif
  let l:argv = [get(g:, 'orvix_program', 'orvix'), 'exec', a:command, '--file', l:file]
  " The Wizard lists a workspace's files: the one set, else the current folder.
  if exists('g:orvix_workspace') || a:command =~? 'wizard$'
    let l:argv += ['--workspace', get(g:, 'orvix_workspace', getcwd())]
  endif
  unlet! g:orvix_exit
  let g:orvix_command = a:command
  let l:buf = s:PaneBuffer()
  if bufwinnr(l:buf) < 0
    execute 'botright sbuffer' l:buf
    resize 10
    wincmd p
  endif
  if has('nvim')
    let s:job = jobstart(l:argv, {
          \ 'stdin': 'null',
          \ 'on_stdout': {id, data, event -> s:NvimOutput(data, 'stdout')},
          \ 'on_stderr': {id, data, event -> s:NvimOutput(data, 'stderr')},
          \ 'on_exit': {id, code, event -> s:Finished(code)}})
    if s:job <= 0
      call s:Finished(127)
    endif
  else
    let s:job = job_start(l:argv, {
          \ 'in_io': 'null',
          \ 'out_cb': {channel, line -> s:Append([line])},
          \ 'err_cb': {channel, line -> s:Append([line])},
          \ 'exit_cb': {job, code -> s:Finished(code)}})
    if job_status(s:job) ==# 'fail'
      call s:Finished(127)
    endif
  endif
endfunction

" Ends the running orvix as an interrupt would: it stops the CVS run first.
function! OrvixStop() abort
  if !exists('s:job')
    return
  endif
  if has('nvim')
    silent! call jobstop(s:job)
  elseif job_status(s:job) ==# 'run'
    call job_stop(s:job, 'term')
  endif
endfunction

command! -nargs=1 Orvix call OrvixRun(<q-args>)
command! OrvixStop call OrvixStop()
command! OrvixUpdate call OrvixRun('OrvixUpdate')
command! OrvixCommit call OrvixRun('OrvixCommit')
command! OrvixDiff call OrvixRun('OrvixDiff')
command! OrvixLog call OrvixRun('OrvixLog')
command! OrvixStatus call OrvixRun('OrvixStatus')
command! OrvixWizard call OrvixRun('OrvixWizard')

if !get(g:, 'orvix_no_mappings', 0)
  nnoremap <silent> <Leader>vu :OrvixUpdate<CR>
  nnoremap <silent> <Leader>vc :OrvixCommit<CR>
  nnoremap <silent> <Leader>vd :OrvixDiff<CR>
  nnoremap <silent> <Leader>vl :OrvixLog<CR>
  nnoremap <silent> <Leader>vs :OrvixStatus<CR>
  nnoremap <silent> <Leader>vw :OrvixWizard<CR>
  nnoremap <silent> <Leader>vk :OrvixStop<CR>
endif
