;;; orvix.el --- Orvix's CVS commands on the current file  -*- lexical-binding: t -*-

;; Runs the Orvix CVS add-in's commands on the file of the current buffer with
;; `orvix exec' (started directly, never through a shell).  What the add-in's output
;; pane shows goes to the *Orvix* buffer; the Commit, Diff, Tag and Wizard dialogs open
;; on the display.  After a run the buffer is read again if the file changed on disk
;; (Update, Unedit) and the exit status is shown in the echo area.
;;
;; Put this file on `load-path' and add to your init file:
;;
;;   (require 'orvix)
;;   (global-set-key (kbd "C-c v") orvix-command-map)
;;
;; Then C-c v u Update, C-c v c Commit, C-c v d Diff, C-c v l Log, C-c v s Status,
;; C-c v q Query Update, C-c v e Edit, C-c v n Unedit, C-c v w Wizard, C-c v k Stop, and
;; M-x orvix-exec runs any add-in command by name.

;;; Code:

(defgroup orvix nil
  "The Orvix CVS add-in's commands on the current file."
  :group 'vc)

(defcustom orvix-program "orvix"
  "The orvix command-line host."
  :type 'string)

(defcustom orvix-workspace nil
  "The workspace the Wizard lists: a .sln, a .vcproj or a folder.
Nil means the current buffer's `default-directory'."
  :type '(choice (const :tag "The buffer's folder" nil) file))

(defvar orvix-last-exit nil
  "The exit status of the last Orvix run.")

(defun orvix--sentinel (file command)
  "A process sentinel for COMMAND run on FILE."
  (lambda (process _event)
    (when (memq (process-status process) '(exit signal))
      (setq orvix-last-exit (process-exit-status process))
      (let ((buffer (get-file-buffer file)))
        (when (and buffer (not (buffer-modified-p buffer)))
          (with-current-buffer buffer
            (revert-buffer t t t))))
      (message "Orvix: %s exited with %d" command orvix-last-exit))))

(defun orvix-exec (command)
  "Run the Orvix add-in command COMMAND (such as OrvixUpdate) on the current file."
  (interactive (list (read-string "Orvix command: " "Orvix")))
  (let ((file (buffer-file-name)))
    (unless file
      (user-error "Orvix: the buffer has no file"))
    (when (buffer-modified-p)
      (save-buffer))
    (let* ((file (expand-file-name file))
           (arguments (list "exec" command "--file" file))
           (pane (get-buffer-create "*Orvix*")))
      (when (string-match-p "wizard\\'" (downcase command))
        (setq arguments (append arguments
                                (list "--workspace"
                                      (expand-file-name (or orvix-workspace
                                                            default-directory))))))
      (with-current-buffer pane
        (let ((inhibit-read-only t))
          (goto-char (point-max))
          (insert (format "\n$ %s %s\n" orvix-program
                          (mapconcat #'identity arguments " ")))))
      (display-buffer pane)
      (make-process :name "orvix"
                    :buffer pane
                    :command (cons orvix-program arguments)
                    :connection-type 'pipe
                    :noquery t
                    :sentinel (orvix--sentinel file command)))))

(defmacro orvix--define (name command doc)
  "Define the command NAME that runs the add-in COMMAND; DOC documents it."
  `(defun ,name ()
     ,doc
     (interactive)
     (orvix-exec ,command)))

(orvix--define orvix-update "OrvixUpdate" "Update the current file from the repository.")
(orvix--define orvix-commit "OrvixCommit" "Commit the current file (the Commit dialog).")
(orvix--define orvix-diff "OrvixDiff" "Diff the current file (the Diff dialog).")
(orvix--define orvix-log "OrvixLog" "Show the current file's log.")
(orvix--define orvix-status "OrvixStatus" "Show the current file's CVS status.")
(orvix--define orvix-query-update "OrvixQueryUpdate" "Show what an update would do.")
(orvix--define orvix-edit "OrvixEdit" "Run cvs edit on the current file.")
(orvix--define orvix-unedit "OrvixUnedit" "Run cvs unedit on the current file.")
(orvix--define orvix-wizard "OrvixWizard" "Open the Wizard on the workspace.")

(defun orvix-stop ()
  "Stop the running Orvix command: orvix stops its CVS run and exits."
  (interactive)
  (let ((process (get-process "orvix")))
    (if (process-live-p process)
        (interrupt-process process)
      (message "Orvix: nothing is running"))))

(defvar orvix-command-map
  (let ((map (make-sparse-keymap)))
    (define-key map "u" #'orvix-update)
    (define-key map "c" #'orvix-commit)
    (define-key map "d" #'orvix-diff)
    (define-key map "l" #'orvix-log)
    (define-key map "s" #'orvix-status)
    (define-key map "q" #'orvix-query-update)
    (define-key map "e" #'orvix-edit)
    (define-key map "n" #'orvix-unedit)
    (define-key map "w" #'orvix-wizard)
    (define-key map "k" #'orvix-stop)
    (define-key map "x" #'orvix-exec)
    map)
  "Keymap of the Orvix commands; bind it to a prefix such as C-c v.")
(fset 'orvix-command-map orvix-command-map)

(provide 'orvix)
;;; orvix.el ends here
